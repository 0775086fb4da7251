package aswf_fla {
    import flash.display.BitmapData;
    import flash.geom.Point;
    import flash.geom.Rectangle;

    /** Reads the 16 x 16 cells of one strip's JPEG bitmap, row by row. */
    internal final class JpegCells {
        private const cell:Rectangle = new Rectangle();
        private var drawing:BitmapData;
        private var gJpegw:int;
        private var gJpegx:int = 0;
        private var gJpegy:int = 0;

        public function JpegCells(camera:TimelineCamera, left:int, width:int) {
            gJpegw = width;
            if (width == 0) return;
            drawing = new BitmapData(width, TimelineCamera.STRIP_HEIGHT, true);
            camera.drawBitmaps(drawing, left);
            // The next strip's outline starts right behind the cells.
            camera.redrawLastColumn(drawing, left);
        }

        /** Paints the top-left width x height pixels of the next cell; false when there is none. */
        public function copyNext(target:BitmapData, to:Point, width:int, height:int):Boolean {
            if (!drawing) return false;
            cell.x = gJpegx;
            cell.y = gJpegy;
            cell.width = width;
            cell.height = height;
            target.copyPixels(drawing, cell, to);
            skip();
            return true;
        }

        public function skip():void {
            gJpegx += ScreenDecoder.MACROBLOCK;
            if (gJpegx < gJpegw) return;
            gJpegx = 0;
            gJpegy += ScreenDecoder.MACROBLOCK;
        }

        public function dispose():void {
            if (drawing) drawing.dispose();
        }
    }
}
