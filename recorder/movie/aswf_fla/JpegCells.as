package aswf_fla {
    import flash.display.BitmapData;
    import flash.geom.Point;
    import flash.geom.Rectangle;

    /** Reads the 16 x 16 cells of one strip's JPEG bitmap, row by row. */
    internal final class JpegCells {
        private const cell:Rectangle = new Rectangle();
        private var drawing:BitmapData;
        private var strip:StripHeader;
        private var gJpegx:int;
        private var gJpegy:int = 0;

        public function JpegCells(drawing:BitmapData, strip:StripHeader) {
            this.drawing = drawing;
            this.strip = strip;
            gJpegx = strip.jpegLeft;
        }

        /** Paints the top-left width x height pixels of the next cell. */
        public function copyNext(target:BitmapData, to:Point, width:int, height:int):void {
            cell.x = gJpegx;
            cell.y = gJpegy;
            cell.width = width;
            cell.height = height;
            target.copyPixels(drawing, cell, to);
            skip();
        }

        public function skip():void {
            gJpegx += ScreenDecoder.MACROBLOCK;
            if (gJpegx < strip.right) return;
            gJpegx = strip.jpegLeft;
            gJpegy += ScreenDecoder.MACROBLOCK;
        }
    }
}
