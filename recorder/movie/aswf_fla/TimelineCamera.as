package aswf_fla {
    import flash.display.BitmapData;
    import flash.display.BlendMode;
    import flash.display.DisplayObject;
    import flash.display.DisplayObjectContainer;
    import flash.display.Shape;
    import flash.geom.Matrix;
    import flash.geom.Point;

    /**
     * Draws parts of the timeline into bitmaps so that their pixels read as the recorder wrote them.
     *
     * Players differ over a 1-pixel line on whole coordinates. Some snap it to one row of pixels; others
     * blend it into two, unless it is drawn half a pixel further on, which in turn blurs the bitmaps.
     * So lines and bitmaps get a drawing each.
     */
    internal final class TimelineCamera {
        public static const NO_LINE:int = -1;
        /** No strip is taller. */
        public static const STRIP_HEIGHT:int = 2880;

        private static const MARKER_ROW:int = -1;
        private static const CLEAR:uint = 0x00FF0000;
        private static const MAGNIFICATION:int = 32;
        private static const blendm:String = BlendMode.NORMAL;

        private const markerPixel:BitmapData = new BitmapData(1, 1, true);
        private var timeline:DisplayObjectContainer;
        private var lineShift:Number = 0;

        public function TimelineCamera(timeline:DisplayObjectContainer) {
            this.timeline = timeline;
            // Some players draw only within the timeline's bounds. These leave out the size marker and
            // the outer half of every line, so an unseen post widens them.
            const post:Shape = new Shape();
            post.graphics.beginFill(0, 0);
            post.graphics.drawRect(-2, -2, 1, STRIP_HEIGHT + 2);
            timeline.addChildAt(post, 0);
        }

        /** The colour of a pixel that a line covers wholly, else NO_LINE. */
        public static function lineColour(lines:BitmapData, x:int):int {
            const pixel:uint = lines.getPixel32(x, 0);
            return pixel >>> 24 == 0xFF ? pixel & 0xFFFFFF : NO_LINE;
        }

        /** The colour of the line just above the stage at x, else NO_LINE. */
        public function readMarker(x:int):int {
            if (lineShift == 0) {
                // A line that is not snapped spills into the row above. Its own row does not tell: a player
                // that has shown the line on a small stage may keep it wide enough to cover both.
                drawLines(markerPixel, x, MARKER_ROW - 1);
                if (markerPixel.getPixel32(0, 0) >>> 24 != 0) lineShift = 0.5;
            }
            drawLines(markerPixel, x, MARKER_ROW);
            return lineColour(markerPixel, 0);
        }

        /** Fills the target with what lies from (left, top) on; its lines are exact. */
        public function drawLines(target:BitmapData, left:int, top:int):void {
            draw(target, new Matrix(1, 0, 0, 1, lineShift - left, lineShift - top));
        }

        /** Fills the target with what lies from (left, 0) on; its bitmaps are exact. */
        public function drawBitmaps(target:BitmapData, left:int):void {
            draw(target, new Matrix(1, 0, 0, 1, -left, 0));
        }

        /** Mends a column of such a drawing, half of which a line just behind it may have covered. */
        public function redrawColumn(target:BitmapData, left:int, x:int):void {
            // Magnified, the sliver just left of the column's middle is a whole pixel and free of the line.
            const middle:Number = left + x + 0.5;
            const column:BitmapData = new BitmapData(1, target.height, true);
            draw(column, new Matrix(MAGNIFICATION, 0, 0, 1, 1 - middle * MAGNIFICATION, 0));
            target.copyPixels(column, column.rect, new Point(x, 0));
            column.dispose();
        }

        private function draw(target:BitmapData, matrix:Matrix):void {
            const mask:DisplayObject = timeline.mask;
            // At the right edge of the picture the cursor lies over the first strip.
            const cursor:Shape = topmostShape();
            timeline.mask = null;
            cursor.visible = false;
            target.fillRect(target.rect, CLEAR);
            target.draw(timeline, matrix, null, blendm);
            cursor.visible = true;
            timeline.mask = mask;
        }

        private function topmostShape():Shape {
            var index:int = timeline.numChildren - 1;
            while (!(timeline.getChildAt(index) is Shape)) --index;
            return Shape(timeline.getChildAt(index));
        }
    }
}
